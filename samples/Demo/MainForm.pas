unit MainForm;

interface

uses
  System.SysUtils, System.Classes, Vcl.Controls, Vcl.Forms, Vcl.StdCtrls, Inventory;

type
  TFormMain = class(TForm)
    ButtonCount: TButton;
    LabelResult: TLabel;
    procedure ButtonCountClick(Sender: TObject);
    procedure FormCreate(Sender: TObject);
    procedure FormDestroy(Sender: TObject);
  private
    FInventory: TInventory;
  end;

var
  FormMain: TFormMain;

implementation

{$R *.dfm}

procedure TFormMain.FormCreate(Sender: TObject);
begin
  FInventory := TInventory.Create;
  FInventory.Add(TStockItem.Create('Bolts', 3));
  FInventory.Add(TStockItem.Create('Nuts', 120));
end;

procedure TFormMain.FormDestroy(Sender: TObject);
begin
  FInventory.Free;
end;

procedure TFormMain.ButtonCountClick(Sender: TObject);
var
  Count: Integer;
begin
  Count := FInventory.CountLow(10);
  LabelResult.Caption := Format('%d items are low', [Count]);
end;

end.
