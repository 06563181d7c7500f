unit MainForm;

interface

uses
  System.SysUtils, System.Classes, Vcl.Controls, Vcl.Forms, Vcl.StdCtrls, Vcl.Dialogs,
  Customers;

type
  TFormMain = class(TForm)
    LabelSearch: TLabel;
    EditSearch: TEdit;
    ListCustomers: TListBox;
    LabelName: TLabel;
    EditName: TEdit;
    LabelCity: TLabel;
    EditCity: TEdit;
    ButtonAdd: TButton;
    ButtonImport: TButton;
    ButtonDelete: TButton;
    LabelStatus: TLabel;
    OpenDialog: TOpenDialog;
    procedure FormCreate(Sender: TObject);
    procedure FormDestroy(Sender: TObject);
    procedure EditSearchChange(Sender: TObject);
    procedure ListCustomersClick(Sender: TObject);
    procedure ButtonAddClick(Sender: TObject);
    procedure ButtonImportClick(Sender: TObject);
  private
    FCustomers: TCustomerList;
    procedure RefreshList;
    procedure ShowStatus(AText: string);
  end;

var
  FormMain: TFormMain;

implementation

uses
  CustomerImport, TextUtils;

{$R *.dfm}

procedure TFormMain.FormCreate(Sender: TObject);
begin
  FCustomers := TCustomerList.Create;
end;

procedure TFormMain.FormDestroy(Sender: TObject);
begin
  FCustomers.Free;
end;

procedure TFormMain.EditSearchChange(Sender: TObject);
begin
  RefreshList;
end;

procedure TFormMain.ListCustomersClick(Sender: TObject);
var
  Selected: Boolean;
begin
  if ListCustomers.ItemIndex >= 0 then
    Selected := True
  else
    Selected := False;
  ButtonDelete.Enabled := Selected;
end;

procedure TFormMain.ButtonAddClick(Sender: TObject);
var
  Customer: TCustomer;
  NewName, NewCity: string;
  Index: Integer;
begin
  if IsBlank(EditName.Text) then
  begin
    ShowStatus('Please enter a name');
    Exit;
  end;
  NewName := CapitalizeWords(EditName.Text);
  NewCity := CapitalizeWords(EditCity.Text);
  Customer := TCustomer.Create(NewName, NewCity);
  if FCustomers.Find(NewName) <> nil then
  begin
    ShowStatus(NewName + ' is already in the list');
    Exit;
  end;
  FCustomers.Add(Customer);
  RefreshList;
end;

procedure TFormMain.ButtonImportClick(Sender: TObject);
var
  Importer: TCustomerImporter;
  Outcome: TImportResult;
begin
  if not OpenDialog.Execute then
    Exit;
  Importer := TCustomerImporter.Create(FCustomers);
  Outcome := Importer.ImportFile(OpenDialog.FileName);
  Importer.Free;
  RefreshList;
  ShowStatus(Format('%d imported, %d skipped; %d in debt, balance %s', [Outcome.Imported,
    Outcome.Skipped, FCustomers.CountInDebt, FormatBalance(FCustomers.TotalBalance)]));
end;

procedure TFormMain.RefreshList;
var
  I: Integer;
  Filter: string;
  Customer: TCustomer;
begin
  Filter := EditSearch.Text;
  ListCustomers.Items.BeginUpdate;
  try
    ListCustomers.Items.Clear;
    for I := 0 to FCustomers.Count - 1 do
    begin
      Customer := FCustomers[I];
      with Customer do
        if (Filter = '') or (Pos(Filter, Name) > 0) then
          ListCustomers.Items.AddObject(DisplayText, Customer);
    end;
  finally
    ListCustomers.Items.EndUpdate;
  end;
end;

procedure TFormMain.ShowStatus(AText: string);
begin
  LabelStatus.Caption := AText;
end;

end.
