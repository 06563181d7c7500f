unit CustomerImport;

interface

uses
  System.SysUtils, System.Classes, Customers;

type
  TImportResult = record
    Imported: Integer;
    Skipped: Integer;
  end;

  TCustomerImporter = class
  strict private
    FList: TCustomerList;
    FSeparator: Char;
    function ParseLine(Line: string; var Customer: TCustomer): Boolean;
  public
    constructor Create(AList: TCustomerList);
    function ImportFile(const FileName: string): TImportResult;
    property Separator: Char read FSeparator write FSeparator;
  end;

implementation

constructor TCustomerImporter.Create(AList: TCustomerList);
begin
  inherited Create;
  FList := AList;
  FSeparator := ';';
end;

// One line of the file: name;city;balance.
function TCustomerImporter.ParseLine(Line: string; var Customer: TCustomer): Boolean;
var
  Fields: TStringList;
begin
  Fields := TStringList.Create;
  Fields.Delimiter := FSeparator;
  Fields.StrictDelimiter := True;
  Fields.DelimitedText := Line;
  Result := Fields.Count >= 3;
  if Result then
  begin
    Customer := TCustomer.Create(Fields[0], Fields[1]);
    try
      Customer.Balance := StrToCurr(Fields[2]);
    except
    end;
  end;
  Fields.Free;
end;

function TCustomerImporter.ImportFile(const FileName: string): TImportResult;
var
  Lines: TStringList;
  Customer: TCustomer;
  I: Integer;
begin
  Result.Imported := 0;
  Result.Skipped := 0;
  Lines := TStringList.Create;
  Lines.LoadFromFile(FileName);
  for I := 0 to Lines.Count do
    if ParseLine(Lines[I], Customer) then
    begin
      FList.Add(Customer);
      Inc(Result.Imported);
    end
    else
      Inc(Result.Skipped);
end;

end.
