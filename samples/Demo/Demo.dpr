program Demo;

uses
  Vcl.Forms,
  Customers in 'Customers.pas',
  CustomerImport in 'CustomerImport.pas',
  TextUtils in 'TextUtils.pas',
  MainForm in 'MainForm.pas' {FormMain};

{$R *.res}

begin
  Application.Initialize;
  Application.MainFormOnTaskbar := True;
  Application.CreateForm(TFormMain, FormMain);
  Application.Run;
end.
